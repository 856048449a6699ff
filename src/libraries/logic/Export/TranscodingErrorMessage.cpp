/*
 * Turns the error of a failed conversion into the text shown to the user. The entry point sorts
 * the error code into four outcomes: an empty string for a cancelled run, a codec text that also
 * depends on the codec id, a fixed text from the table, or a fallback that names the support
 * address. The texts are stored in their source language and looked up at the moment of the call,
 * so they follow the translators installed then.
 */
#include "Export/TranscodingErrorMessage.h"

#include "Settings/Customization.h"

#include "Zanvel/App/Application.h"
#include "Zanvel/Conf/IFormatCodecAudio.h"
#include "Zanvel/Util/StringConversion.h"

#include <QCoreApplication>

namespace Export {

namespace {

using namespace Zanvel::Proc::TranscodingErrors;

// The text points at a string literal, so the bare pointer stays valid for the whole run and
// nothing has to free it.
struct ErrorText
{
    int code;
    char const* text;
};

// QT_TRANSLATE_NOOP only marks a text for the translation tools and leaves the literal as it is,
// so the table does not depend on a translator being installed when it is built. If a code were
// listed twice, its first entry would win.
ErrorText const errorTexts[] = {
    {NO_SUITABLE_STREAMS, QT_TRANSLATE_NOOP("QObject", "Conversion error. Invalid preset settings: no streams are suitable for the specified preset.")},
    {UNSUPPORTED_STREAM_TYPE, QT_TRANSLATE_NOOP("QObject", "Conversion error. Invalid preset settings: unsupported stream type.")},
    {INVALID_PRESET, QT_TRANSLATE_NOOP("QObject", "Conversion error. Invalid preset settings.")},
    {STREAM_TYPE_NOT_IN_FORMAT, QT_TRANSLATE_NOOP("QObject", "Conversion error. Invalid preset settings: stream type is not supported by the specified format.")},
    {TOO_MANY_STREAMS, QT_TRANSLATE_NOOP("QObject", "Conversion error. Invalid preset settings: too many streams for specified format.")},
    {CODEC_NOT_IN_FORMAT, QT_TRANSLATE_NOOP("QObject", "Conversion error. Invalid preset settings: unsupported codec for specified format.")},
    {NO_AUDIO_FOR_AUDIO_FORMAT, QT_TRANSLATE_NOOP("QObject", "Conversion error. Sorry, you cannot convert file without audio stream to audio format.")},
    {OUT_OF_MEMORY, QT_TRANSLATE_NOOP("QObject", "Conversion error. Out of memory. Try reducing the width and height for the output file.")},
    {COPY_PROTECTED, QT_TRANSLATE_NOOP("QObject", "Sorry, this file is copyright protected and cannot be converted.")},
    {21, QT_TRANSLATE_NOOP("QObject", "The specified files cannot be joined, as some files are missing a video stream. Please make sure that all files contain a video stream or select an audio preset.")},
    {22, QT_TRANSLATE_NOOP("QObject", "The specified files cannot be joined, as some files are missing an audio stream. Please make sure that all files contain an audio stream.")},
    {24, QT_TRANSLATE_NOOP("QObject", "Files without a video stream cannot be joined into a video format.")},
    {25, QT_TRANSLATE_NOOP("QObject", "Files without an audio stream cannot be joined into an audio format.")},
    {26, QT_TRANSLATE_NOOP("QObject", "Please select two or more files for joining")},
    {OUTPUT_FAILED, QT_TRANSLATE_NOOP("QObject", "Can not create output file")},
    {SOURCE_FAILED, QT_TRANSLATE_NOOP("QObject", "The input file is corrupted or missing from the specified location.")},
};

// The context has to stay the same as in the QT_TRANSLATE_NOOP marks; with another one the lookup
// misses and the source text comes back.
QString translated(char const* text)
{
    return QCoreApplication::translate("QObject", text);
}

// Empty while no application instance exists; the MP3 text is then still built, with an empty link
// target.
QString lameLink()
{
    Zanvel::App::Application const* application = Zanvel::App::Application::Instance();
    return application ? Zanvel::Util::fromUtf8(application->GetUrl(Zanvel::URLKeys::GET_LAME_URL)) : QString();
}

QString codecText(std::string const& codecId)
{
    if (codecId == Zanvel::Conf::IFormatCodecAudio::CODEC_ID_MP3)
        return translated(QT_TRANSLATE_NOOP("QObject", "The necessary MP3 codec could not be found. Please follow the <a href='%1'>link</a> to download the free MP3 codec."))
            .arg(lameLink());
    return translated(QT_TRANSLATE_NOOP("QObject", "The chosen codec is not supported."));
}

QString fallbackText()
{
    return translated(QT_TRANSLATE_NOOP("QObject", "An unknown error has occurred while exporting the file.\nYou can contact support for help at <a href='%1'>%2</a>"))
        .arg(Customization::supportMailLink(), Customization::supportMail());
}

} // namespace

QString describeTranscodingError(Zanvel::Proc::ProcessingError error)
{
    int const code = error.GetErrorCode();
    // Tested first because this code has no table entry and would otherwise end in the
    // unknown-error text.
    if (code == CANCELLED)
        return QString();
    // These three codes are answered before the table because their text depends on the codec id,
    // which a table entry cannot express.
    if (code == ENCODER_NOT_FOUND || code == ENCODER_REFUSED || code == ENCODER_FAILED)
        return codecText(error.GetCodecID());
    for (ErrorText const& entry : errorTexts)
    {
        if (entry.code == code)
            return translated(entry.text);
    }
    return fallbackText();
}

} // namespace Export
