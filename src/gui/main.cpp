// corvane_scraper_gui: the scraper window, the program users start.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "scraper_window.hpp"

int main(int argc, char* argv[]) {
    int status = 0;
    bool worker_left = false;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("corvane_scraper_gui"));
        QGuiApplication::setDesktopFileName(QStringLiteral("corvane_scraper_gui"));

        QWidget root;
        corvane::ScraperGUI gui(root);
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
