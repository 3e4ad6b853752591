// Help files for the tests: the page the build made, the page a browser
// saved, hand-made MHTML for the cases those two do not show, and damaged
// copies made from them.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <random>

namespace console::test {

inline QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QString builtHelpPath() {
    return QStringLiteral(HELP_BUILT_DOCUMENT);
}

// Saved by headless Chromium from fixtures/browser-page/ (see the README):
// the page quoted-printable without a charset parameter, pictures and a
// style sheet under absolute file: URLs.
inline QString browserSavedPath() {
    return QStringLiteral(HELP_FIXTURE_DIR "/browser-saved.mht");
}

// What <img src="..."> names in `html`, in order.
inline QStringList imageSources(const QString& html) {
    static const QRegularExpression src(QStringLiteral("<img[^>]*\\ssrc\\s*=\\s*\"([^\"]*)\""),
                                        QRegularExpression::CaseInsensitiveOption);
    QStringList sources;
    for (const QRegularExpressionMatch& match : src.globalMatch(html)) {
        sources << match.captured(1);
    }
    return sources;
}

// A tiny PNG (1x1 red pixel), for hand-made documents.
inline QByteArray tinyPng() {
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/"
        "pLvAAAAAElFTkSuQmCC");
}

// One part of a hand-made document: its header lines and its body as it
// stands in the file (already encoded).
struct RawPart {
    QByteArray headers;
    QByteArray body;
};

// A multipart/related document of `parts` with boundary "b", CRLF line ends.
inline QByteArray related(const std::vector<RawPart>& parts,
                          const QByteArray& extraParameters = {}) {
    QByteArray out = "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"b\"" +
                     extraParameters + "\r\n\r\n";
    for (const RawPart& part : parts) {
        out += "--b\r\n" + part.headers + "\r\n\r\n" + part.body + "\r\n";
    }
    return out + "--b--\r\n";
}

// `bytes` with every match of `pattern` replaced.
inline QByteArray replaced(QByteArray bytes, const QByteArray& from, const QByteArray& to) {
    return bytes.replace(from, to);
}

inline QByteArray randomBytes(int size, unsigned seed) {
    std::mt19937 engine(seed);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(engine() & 0xff);
    }
    return bytes;
}

}  // namespace console::test
