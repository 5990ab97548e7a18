#pragma once
#include <QStringList>

class QApplication;

// The program block: the global single instances in their fixed order, then the message loop.
namespace ZetProgram
{
// Sets the application title and creates every global instance (the connection stays closed).
void Initialize(QApplication &app);
// Shows the main window and runs the message loop until it closes.
int Run(QApplication &app);
// Frees what Initialize created and clears the globals.
void Finalize();
// Object names in the order Initialize created them.
QStringList CreationOrder();
}
