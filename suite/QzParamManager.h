#pragma once
#include <QObject>
#include <QStringList>
#include <QSqlDatabase>
#include <functional>

class QWidget;
class TfmQzParams;

// One parameter as the dialog edits it.
struct TQzParam
{
    QString Name;
    QString Appl;
    QString Caption;
    int Kind = 0;      // 0 text, 1 integer, 2 choice list
    QString Value;     // the stored text
};

// The suite's parameter manager: the parameters of the listed applications, kept in the
// database, edited in a modal dialog. Modules serve particular parameters through the
// three events; an event handler sets its Boolean to false for the parameters it serves.
class TQzParamManager : public QObject
{
    Q_OBJECT
public:
    explicit TQzParamManager(QObject *parent = nullptr) : QObject(parent) {}

    // Application codes as "CODE=version".
    QStringList Applications;
    void SetDBConnection(const QString &connectionName) { m_conn = connectionName; }
    QSqlDatabase Connection() const;
    void SetShowAggregate(bool v) { m_showAggregate = v; }
    void SetOnlyAggregate(bool v) { m_onlyAggregate = v; }
    bool ShowAggregate() const { return m_showAggregate; }
    bool OnlyAggregate() const { return m_onlyAggregate; }

    // The parameters of the applications, in dialog order.
    QList<TQzParam> LoadParams() const;
    // Stores the values; returns false and leaves everything unchanged on a database error.
    bool SaveParams(const QList<TQzParam> &params, QString *error = nullptr) const;

    // Opens the parameter dialog; true when the user saved.
    virtual bool Execute();
    // The dialog of the running Execute (tests).
    TfmQzParams *CurrentDialog() const { return m_dialog; }

    using ParamEvent = std::function<void(QWidget *control, TQzParam &param, bool &useDefault)>;
    ParamEvent OnFillListParam;
    ParamEvent OnReadParam;
    ParamEvent OnWriteParam;
    // Checked before saving: a non-empty message keeps the dialog open and is shown.
    std::function<QString(const TQzParam &param)> OnValidateParam;

    // Default editing of the suite's own parameters.
    void DefaultFillList(QWidget *control, TQzParam &param) const;
    void DefaultRead(QWidget *control, TQzParam &param) const;
    void DefaultWrite(QWidget *control, TQzParam &param) const;

signals:
    void saved();

private:
    QString m_conn;
    bool m_showAggregate = false;
    bool m_onlyAggregate = false;
    TfmQzParams *m_dialog = nullptr;
};
