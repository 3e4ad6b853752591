/*
 * Maps each format to its name, suffix and reader, and converts learning-platform category paths
 * both ways. formatOfFile tries every format's suffix through formatSuffix, so the two never
 * disagree. openReader hands the path to that format's opener. pathOfCategory doubles each "/"
 * inside a name, and categoryOfPath cuts at the last single "/" and halves doubled ones, so a name
 * survives the round trip.
 */
#include "interchange/reader.h"

#include <QFileInfo>

#include "interchange/aiken.h"
#include "interchange/csv.h"
#include "interchange/gift.h"
#include "interchange/moodle_xml.h"
#include "interchange/texts.h"

namespace interchange {

namespace {

// Put in front of every path the exports write; categoryOfPath does not require it.
constexpr std::string_view kCoursePrefix = "$course$/top/";

}  // namespace

std::string formatName(Format format) {
    switch (format) {
        case Format::Csv:
            return std::string(text::kCsv);
        case Format::Aiken:
            return std::string(text::kAiken);
        case Format::Gift:
            return std::string(text::kGift);
        case Format::MoodleXml:
            return std::string(text::kMoodleXml);
    }
    return {};
}

QString formatSuffix(Format format) {
    switch (format) {
        case Format::Csv:
            return QStringLiteral("csv");
        case Format::Aiken:
            return QStringLiteral("txt");
        case Format::Gift:
            return QStringLiteral("gift");
        case Format::MoodleXml:
            return QStringLiteral("xml");
    }
    return {};
}

std::optional<Format> formatOfFile(const QString& path) {
    // QFileInfo's suffix is what follows the last dot, lowered, so "Q.XML" is MoodleXml.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (Format format : {Format::Csv, Format::Aiken, Format::Gift, Format::MoodleXml})
        if (suffix == formatSuffix(format))
            return format;
    return std::nullopt;
}

std::string categoryOfPath(std::string_view path) {
    // The last "/" that is not half of "//".
    std::size_t cut = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '/')
            continue;
        // Both slashes of a pair are stepped over, so the second is never taken as the cut.
        if (i + 1 < path.size() && path[i + 1] == '/') {
            ++i;
            continue;
        }
        cut = i;
    }
    // With no single slash the whole path is the name. For "$course$/top/a//b" the cut is the
    // slash before "a", leaving "a//b".
    std::string name(cut == std::string_view::npos ? path : path.substr(cut + 1));
    // Each found pair loses one slash and the search moves one place on, so "a////b" becomes
    // "a//b": each pair stands for one slash.
    for (std::size_t at = name.find("//"); at != std::string::npos; at = name.find("//", at + 1))
        name.erase(at, 1);
    return name;
}

std::string pathOfCategory(std::string_view name) {
    std::string path(kCoursePrefix);
    for (char c : name) {
        path += c;
        // Doubled so that categoryOfPath does not cut inside the name: "a/b" is written
        // "$course$/top/a//b".
        if (c == '/')
            path += '/';
    }
    return path;
}

std::unique_ptr<QuestionReader> openReader(Format format, const QString& path) {
    switch (format) {
        case Format::Csv:
            return openCsvReader(path);
        case Format::Aiken:
            return openAikenReader(path);
        case Format::Gift:
            return openGiftReader(path);
        case Format::MoodleXml:
            return openMoodleXmlReader(path);
    }
    // Only for a value outside the enum.
    return nullptr;
}

}  // namespace interchange
