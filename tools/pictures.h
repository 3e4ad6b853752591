// The pictures shipped with the question banks and the help page, drawn here
// with QPainter so that every image we ship is our own.
//
// Ids are stable names ("speed-limit-40", "scene-fog", "help-banner"); the
// bank sources refer to them. Drawing needs a QGuiApplication (fonts); the
// tools make one with guiapp.h.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

namespace tools {

// Every id drawPicture() knows, in a stable order (signs, markings, lights,
// scenes, dashboard lamps, then the help page's pictures).
const std::vector<QString>& pictureIds();

bool isPictureId(const QString& id);

// The picture as an image; nullopt for an unknown id.
std::optional<QImage> renderPicture(const QString& id);

// The picture encoded as the bytes a bank's 图片 field holds: JPEG for the
// photographic scenes, PNG for everything else. Nullopt for an unknown id or
// when encoding fails. The same id always gives the same bytes.
std::optional<QByteArray> drawPicture(const QString& id);

// The file suffix ("png" or "jpg") of the encoding drawPicture() uses for
// `id`; empty for an unknown id.
QString pictureSuffix(const QString& id);

// The MIME type ("image/png" or "image/jpeg") matching pictureSuffix().
QString pictureMimeType(const QString& id);

}  // namespace tools
