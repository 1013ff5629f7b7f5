#include "quillmark/common/CenterTopmost.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quillmark {

void CenterTopmost(QWidget* window)
{
    if (!window)
        return;
    // Changing the flags of a shown window hides it, so only set the flag when it is missing.
    if (!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize inner = window->size();
    if (screen) {
        const QRect area = screen->geometry();
        window->move(area.x() + (area.width() - inner.width()) / 2,
                     area.y() + (area.height() - inner.height()) / 2);
    }
    window->show();
    window->raise();
}

} // namespace quillmark
