// corvane_scraper_gui: the scraper window, the program users start.
#include <QApplication>
#include <QSettings>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "scraper_window.hpp"

int main(int argc, char* argv[]) {
    int status = 0;
    bool worker_left = false;
    {
        QApplication app(argc, argv);
        QApplication::setOrganizationName(QStringLiteral("Corvane"));
        QApplication::setApplicationName(QStringLiteral("corvane_scraper_gui"));
        QGuiApplication::setDesktopFileName(QStringLiteral("corvane_scraper_gui"));

        QWidget root;
        // Inputs are remembered in the user's settings (on Linux ~/.config/Corvane/corvane_scraper_gui.conf).
        corvane::ScraperGUI gui(root, std::make_shared<corvane::SystemDesktop>(), std::make_shared<QSettings>());
        root.show();
        status = QApplication::exec();
        worker_left = corvane::ScraperGUI::running_workers() > 0;
    }
    if (worker_left) {
        // A run may still wait for the site. It must not keep the process alive, nor go on while
        // static objects it uses are torn down: end here, without that teardown.
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
