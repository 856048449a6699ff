/*
 * Defines the count of live records and registers creators under the names the tests read back.
 * Registration happens during static initialisation, so the names are known before a test runs.
 * Orphan has no entry, and the tests of unknown names rely on that.
 */
#include "TestRecords.h"

namespace SerializeTest {

// A constant initialiser takes effect before any dynamic one, so static records of other units are
// counted correctly.
int LiveCount::s_alive = 0;

Serialize::Registrator Sample::s_registrator("Test::Sample", new Sample::Creator);

namespace {

Serialize::Registrator const g_box(Box::archiveName, new Box::Creator);
Serialize::Registrator const g_node(Node::archiveName, new Node::Creator);
Serialize::Registrator const g_holder(Holder::archiveName, new Holder::Creator);
Serialize::Registrator const g_viewer(Viewer::archiveName, new Viewer::Creator);
Serialize::Registrator const g_nest(Nest::archiveName, new Nest::Creator);
Serialize::Registrator const g_collections(Collections::archiveName, new Collections::Creator);
Serialize::Registrator const g_scalars(Scalars::archiveName, new Scalars::Creator);
Serialize::Registrator const g_star("Test::Star", new Star::Creator);
Serialize::Registrator const g_links(Links::archiveName, new Links::Creator);

} // namespace

} // namespace SerializeTest
