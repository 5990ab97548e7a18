#pragma once
#include <QApplication>

// The program's application object: an error that escapes an event handler is shown to the
// user instead of ending the program.
class TQzApplication : public QApplication
{
public:
    TQzApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;
};
