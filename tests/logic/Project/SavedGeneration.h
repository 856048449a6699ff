#pragma once

#include <QString>

namespace ProjectTest {

// A project whose every byte follows from its generation number, so that a reader can tell
// a complete project of some generation from anything else.
namespace SavedGeneration {

// Saves the project of that generation at the path.
bool save(QString const& path, int generation);
// The generation of the complete project at the path; -1 when it is not a complete project.
int open(QString const& path);

} // namespace SavedGeneration
} // namespace ProjectTest
