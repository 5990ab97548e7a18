#pragma once
#include <QObject>

// The suite's parameter manager: Execute opens the parameter dialog.
class TQzParamManager : public QObject
{
    Q_OBJECT
public:
    explicit TQzParamManager(QObject *parent = nullptr) : QObject(parent) {}
    // Opens the parameter dialog; true when the user saved.
    virtual bool Execute() { return false; }
};
