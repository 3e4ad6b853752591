// 图片框1: the question's picture, drawn whole in its own shape inside the
// room the layout leaves it, so that it grows with the screen and covers
// nothing beside it. A click on it, or the picture key, shows it enlarged
// over the whole window until the next key or click.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include "client/logic/window_layout.h"

namespace client {

// The key that enlarges the picture, on the keypad and the main block alike
// (no hotkey of the parameter table uses it unless a school chose so, and then
// the hotkey wins).
inline constexpr Qt::Key kEnlargePictureKey = Qt::Key_Period;

class PictureBox final : public QLabel {
public:
    explicit PictureBox(QWidget* parent);

    // The picture to show; a null pixmap shows none. Closes an enlarged one.
    void setImage(const QPixmap& image);
    const QPixmap& image() const { return m_image; }
    // Where the image may be drawn, relative to the box.
    void setImageRoom(const Rect& room);

    // Shows the picture over the whole window; nothing without a picture.
    void enlarge();
    // Closes the enlarged picture; false when none was shown.
    bool closeEnlarged();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void redraw();

    QPixmap m_image;
    Rect m_room;
    QPointer<QWidget> m_enlarged;
};

}  // namespace client
