#pragma once
#include <QDialog>
#include <QList>
#include "suite/QzParamManager.h"

class QWidget;

// The parameter dialog: one editor per parameter, grouped by application.
class TfmQzParams : public QDialog
{
    Q_OBJECT
public:
    TfmQzParams(TQzParamManager *manager, QWidget *parent = nullptr);
    // The editor of a parameter (a QComboBox for choice lists, else a QLineEdit).
    QWidget *Editor(const QString &name) const;
    // Reads the editors back into the parameters, validates and saves; false keeps the dialog open.
    bool Save();

private:
    TQzParamManager *m_manager;
    QList<TQzParam> m_params;
    QList<QWidget *> m_editors;
};
