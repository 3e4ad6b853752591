// Pictures of the help view as the console shows it, page by page, for
// looking at the help page's layout and pictures:
//
//   console_help_screens <help.mht> <output dir> [width height]
//
// Writes helpview-<n>.png, one per screenful from the top (at most 40). Runs
// offscreen, or on an X server (xvfb-run) to see the fonts a desktop picks.
#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <cstdio>

#include "console/help/help_view.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr,
                     "usage: console_help_screens <help.mht> <output dir> [width height]\n");
        return 2;
    }
    const QSize size = argc == 5 ? QSize(std::atoi(argv[3]), std::atoi(argv[4])) : QSize(1250, 900);
    console::HelpView view;
    view.resize(size);
    view.showHelpFile(QString::fromLocal8Bit(argv[1]));
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        std::fprintf(stderr, "console_help_screens: the view was not shown\n");
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QScrollBar* scroll = view.verticalScrollBar();
    for (int page = 1; page <= 40; ++page) {
        QApplication::processEvents();
        const QString file = out.filePath(QStringLiteral("helpview-%1.png").arg(page));
        if (!view.grab().save(file)) {
            std::fprintf(stderr, "console_help_screens: cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
        if (scroll->value() >= scroll->maximum()) {
            break;
        }
        scroll->setValue(scroll->value() + scroll->pageStep());
    }
    return 0;
}
