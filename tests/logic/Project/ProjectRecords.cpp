/*
 * Registers the test records under their archive names during static initialisation, so that a
 * read can create them.
 */
#include "ProjectRecords.h"

namespace ProjectTest {

namespace {

Serialize::Registrator const clipRegistrator(Clip::archiveName, new Clip::Creator);
Serialize::Registrator const timelineRegistrator(Timeline::archiveName, new Timeline::Creator);
Serialize::Registrator const faultyRegistrator(Faulty::archiveName, new Faulty::Creator);

} // namespace

} // namespace ProjectTest
