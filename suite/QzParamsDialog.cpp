/*
 * Builds a form with one editor per parameter and writes the edited values back through the
 * manager. The constructor loads the parameters and lets the manager's events, or else its
 * defaults, fill and read each editor; Save runs the reverse path with validation before anything
 * is stored. m_params and m_editors run in parallel, so an index into one is valid for the other.
 */
#include "suite/QzParamsDialog.h"
#include "suite/QzError.h"
#include "suite/QzMessageDlg.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

static QString applicationTitle(const QString &code)
{
    if (code.compare(QLatin1String("QZ"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Parametri generali");
    if (code.compare(QLatin1String("ZET"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Rilevazione presenze");
    if (code.compare(QLatin1String("LYX"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Anagrafe");
    // A code without a title of its own heads its group box as it stands.
    return code;
}

TfmQzParams::TfmQzParams(TQzParamManager *manager, QWidget *parent) : QDialog(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("fmQzParams"));
    setWindowTitle(QStringLiteral("Parametri"));
    auto *layout = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget(scroll);
    auto *innerLayout = new QVBoxLayout(inner);
    scroll->setWidget(inner);
    layout->addWidget(scroll, 1);

    m_params = manager->LoadParams();
    QMap<QString, QFormLayout *> groups;
    QFormLayout *single = nullptr;
    // Iterating by reference means that whatever an event handler changes in p stays in m_params.
    for (TQzParam &p : m_params) {
        QFormLayout *form = nullptr;
        if (manager->ShowAggregate()) {
            // Groups are keyed in upper case, so "qz" and "QZ" share one box. Boxes appear in the
            // order in which their application is first met, titled from that first parameter.
            form = groups.value(p.Appl.toUpper());
            if (!form) {
                auto *box = new QGroupBox(applicationTitle(p.Appl), inner);
                form = new QFormLayout(box);
                innerLayout->addWidget(box);
                groups.insert(p.Appl.toUpper(), form);
            }
        } else {
            if (!single) {
                single = new QFormLayout;
                innerLayout->addLayout(single);
            }
            form = single;
        }
        QWidget *editor = nullptr;
        // The school year gets a combo box whatever its Kind, because DefaultFillList offers its
        // choices only to a combo box.
        if (p.Kind == 2 || p.Name.compare(QLatin1String("QZUP_AnsId"), Qt::CaseInsensitive) == 0) {
            auto *cb = new QComboBox(inner);
            cb->setMinimumWidth(180);
            editor = cb;
        } else {
            auto *ed = new QLineEdit(inner);
            if (p.Kind == 1)
                ed->setValidator(new QIntValidator(ed));
            editor = ed;
        }
        editor->setObjectName(QStringLiteral("ed") + p.Name);
        form->addRow(p.Caption.isEmpty() ? p.Name : p.Caption, editor);
        m_editors << editor;
        // A handler that serves the parameter sets this to false to suppress the default. It is
        // set back to true before reading, so a module may fill the list itself and still leave
        // the reading to the manager. Filling comes first because reading selects among the
        // entries.
        bool useDefault = true;
        if (manager->OnFillListParam)
            manager->OnFillListParam(editor, p, useDefault);
        if (useDefault)
            manager->DefaultFillList(editor, p);
        useDefault = true;
        try {
            if (manager->OnReadParam)
                manager->OnReadParam(editor, p, useDefault);
        } catch (const QzError &e) {
            // A QzError from the handler is reported and the default read skipped, but the loop
            // goes on, so one bad value does not keep the other parameters from being edited.
            QzMessageDlg(QStringLiteral("Valore non valido per il parametro %1: %2").arg(p.Caption, e.message()), mtError, mbOK);
            useDefault = false;
        }
        if (useDefault)
            manager->DefaultRead(editor, p);
    }
    innerLayout->addStretch(1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("buOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("buCancel"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this]() {
        // A failed Save leaves the dialog open with the user's input still in the editors.
        if (Save())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(520, 460);
}

// Finds the editor by parameter name, ignoring letter case; null when no such parameter was
// loaded.
QWidget *TfmQzParams::Editor(const QString &name) const
{
    for (int i = 0; i < m_params.size(); ++i)
        if (m_params.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return m_editors.at(i);
    return nullptr;
}

bool TfmQzParams::Save()
{
    // Works on a copy, so m_params keeps the loaded values when validation or storing fails.
    QList<TQzParam> values = m_params;
    for (int i = 0; i < values.size(); ++i) {
        bool useDefault = true;
        if (m_manager->OnWriteParam)
            m_manager->OnWriteParam(m_editors.at(i), values[i], useDefault);
        if (useDefault)
            m_manager->DefaultWrite(m_editors.at(i), values[i]);
        if (m_manager->OnValidateParam) {
            // Validation sees the value just taken from the editor. The first message stops the
            // loop and puts the focus on that editor, before the database is touched, so later
            // parameters are not checked until the next attempt.
            const QString msg = m_manager->OnValidateParam(values.at(i));
            if (!msg.isEmpty()) {
                QzMessageDlg(msg, mtWarning, mbOK);
                m_editors.at(i)->setFocus();
                return false;
            }
        }
    }
    QString error;
    if (!m_manager->SaveParams(values, &error)) {
        QzMessageDlg(QStringLiteral("Salvataggio dei parametri non riuscito: %1").arg(error), mtError, mbOK);
        return false;
    }
    // Taken over only after the commit, so a later Save starts from what the database holds for
    // these parameters.
    m_params = values;
    return true;
}
