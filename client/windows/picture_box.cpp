#include "client/windows/picture_box.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "client/logic/display_sizes.h"
#include "client/logic/texts.h"
#include "client/windows/qt_text.h"

namespace client {

namespace {

QPixmap scaledTo(const QPixmap& image, const Rect& rect) {
    return image.scaled(rect.width, rect.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The enlarged picture: covers the window it is shown in and takes the
// keyboard, so that the next key closes it and does nothing else; so does a
// click anywhere.
class EnlargedPicture final : public QLabel {
public:
    EnlargedPicture(QWidget& window, const QPixmap& image) : QLabel(&window) {
        setObjectName(QStringLiteral("放大图片"));
        setAttribute(Qt::WA_DeleteOnClose);
        setAlignment(Qt::AlignCenter);
        setAutoFillBackground(true);
        QPalette dark = palette();
        dark.setColor(QPalette::Window, Qt::black);
        setPalette(dark);
        setFocusPolicy(Qt::StrongFocus);
        setGeometry(window.rect());
        setPixmap(scaledTo(image, enlargedPicture(window.width(), window.height(), image.width(),
                                                  image.height())));
    }

protected:
    bool event(QEvent* event) override {
        // Every key is ours while we are up, shortcuts of the window included.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return QLabel::event(event);
    }
    void keyPressEvent(QKeyEvent* /*event*/) override { close(); }
    void mousePressEvent(QMouseEvent* /*event*/) override { close(); }
};

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("图片框1"));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setToolTip(qtText(text::kPictureTip));
}

void PictureBox::setImage(const QPixmap& image) {
    closeEnlarged();
    m_image = image;
    setCursor(m_image.isNull() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    redraw();
}

void PictureBox::setImageRoom(const Rect& room) {
    if (room == m_room)
        return;
    m_room = room;
    redraw();
}

void PictureBox::redraw() {
    if (m_image.isNull()) {
        clear();
        return;
    }
    const Rect fitted = fitPicture(m_room, m_image.width(), m_image.height());
    setContentsMargins(fitted.left, fitted.top, 0, 0);
    setPixmap(scaledTo(m_image, fitted));
}

void PictureBox::enlarge() {
    if (m_image.isNull() || m_enlarged)
        return;
    auto* enlarged = new EnlargedPicture(*window(), m_image);
    m_enlarged = enlarged;
    // The candidate goes on where they were, on the button or grid they had.
    connect(enlarged, &QObject::destroyed, this,
            [previous = QPointer<QWidget>(QApplication::focusWidget())] {
                if (previous)
                    previous->setFocus(Qt::OtherFocusReason);
            });
    enlarged->show();
    enlarged->raise();
    enlarged->setFocus(Qt::OtherFocusReason);
}

bool PictureBox::closeEnlarged() {
    if (!m_enlarged)
        return false;
    m_enlarged->close();
    m_enlarged = nullptr;
    return true;
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        enlarge();
    QLabel::mousePressEvent(event);
}

}  // namespace client
