#pragma once

#include "serialize/Record.h"

#include <string>
#include <type_traits>

namespace Timeline {
class Object;
} // namespace Timeline

namespace Types {
class String;
} // namespace Types

namespace State {

// What the window shows of a document and what enables its commands: where it was saved,
// where its autosave copy lies, whether undo, redo and paste are possible, whether the
// document is saved and auto-saved, and why its last save or autosave failed. A view sets `target` and asks the state controller to add
// the record; from then on only the controller writes it, keeping it equal to the document's
// master state. The two paths point into the controller's own strings; an empty string counts
// as no path. Archives carry the frame alone, the log shows the fields.
template <class T>
class Object : public Serialize::ISerializable
{
public:
    // "State".
    static char const* NameInArchive();

    Object() = default;
    Object(Object const&) = default;
    Object& operator=(Object const&) = default;
    ~Object() override = default;

    SERIALIZE_CREATABLE_RECORD(Object);

    template <class Archive, class Self>
    static void InteractionWithArchive([[maybe_unused]] Archive& archive, [[maybe_unused]] Self& self)
    {
        if constexpr (std::is_base_of_v<Serialize::ILogger, Archive>)
        {
            archive & Serialize::Name("target") & self.target
                    & Serialize::Name("savePath") & self.savePath
                    & Serialize::Name("autoSavePath") & self.autoSavePath
                    & Serialize::Name("canUndo") & self.canUndo
                    & Serialize::Name("canRedo") & self.canRedo
                    & Serialize::Name("canPaste") & self.canPaste
                    & Serialize::Name("isSaved") & self.isSaved
                    & Serialize::Name("isAutoSaved") & self.isAutoSaved
                    & Serialize::Name("saveFailure") & self.saveFailure;
        }
    }

    // All nine fields, the pointers compared as pointers.
    bool sameState(Object const& other) const
    {
        return target == other.target && savePath == other.savePath && autoSavePath == other.autoSavePath
            && canUndo == other.canUndo && canRedo == other.canRedo && canPaste == other.canPaste
            && isSaved == other.isSaved && isAutoSaved == other.isAutoSaved && saveFailure == other.saveFailure;
    }

    T const* target = nullptr;
    // Null while the document has no project file.
    Types::String const* savePath = nullptr;
    // Null while the document has no autosave file in use.
    Types::String const* autoSavePath = nullptr;
    bool canUndo = false;
    bool canRedo = false;
    bool canPaste = false;
    // The project file at savePath holds the document's current content.
    bool isSaved = false;
    // The current content has been written to a file (a save, an autosave or a load).
    bool isAutoSaved = false;
    // Why the last save or autosave failed, in UTF-8: what could not be written and the
    // system's reason ("No space left on device"). Empty once a save or autosave succeeds, so
    // right after a save request it tells whether that save failed. The file that was to be
    // replaced is left as it was.
    std::string saveFailure;
};

template <>
char const* Object<Timeline::Object>::NameInArchive();

} // namespace State
