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

// Loads Qt's own Italian texts (standard buttons, file dialogs, context menus); false when
// the translation files are not installed.
bool QzLoadQtTranslations(QCoreApplication &app);
