#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include "suite/QzAttivazioni.h"
#include "suite/QzForms.h"

class QLineEdit;
class QDateEdit;
class QTableView;
class QTabWidget;
class QzQueryCollection;
class QzItemModel;

// The registry module's data module: the subject on show and its change notification,
// which the detail pages chain (their handler first, then the previous one).
class TdmModAnaDB : public QObject
{
    Q_OBJECT
public:
    explicit TdmModAnaDB(QObject *parent = nullptr) : QObject(parent) {}
    QSqlDatabase Connection() const;
    void SetConnection(const QString &connectionName) { m_conn = connectionName; }
    int GetValueIAnaId() const { return m_ianaid; }
    void SetIAnaId(int ianaid);
    std::function<void(int ianaid)> OnSubjectChanged;

private:
    QString m_conn;
    int m_ianaid = 0;
};

extern TdmModAnaDB *dmModAnaDB;

// The registry module's catalogue: its staff entry and the hooks a module sets before it runs.
class TdmModAnaAtt : public TdmQzAttivazioni
{
    Q_OBJECT
public:
    explicit TdmModAnaAtt(QObject *parent = nullptr);
    void SetConnection(const QString &connectionName);

    TQzAttForm *QzAttAnaPersonale = nullptr;
    // Called with a subject's category: appends detail page classes and their captions.
    std::function<void(int category, QStringList &frameClasses, QStringList &captions)> OnAddDetailPages;
    int Category = 0;                       // 0: every category
    QMap<int, QList<int>> SpecificFilters;  // filter sets of the search dialog per category
};

extern TdmModAnaAtt *dmModAnaAtt;

// The staff registry window: subjects of the chosen category, their data and the detail pages
// that modules add by class name.
class TfmModAnaGestione : public TfmQzChildDB
{
    Q_OBJECT
public:
    explicit TfmModAnaGestione(QWidget *parent = nullptr);
    ~TfmModAnaGestione() override;
    QzQueryCollection *xqcAna = nullptr;
    QTableView *grAna = nullptr;
    QTabWidget *pcDetail = nullptr;
    void Refresh();
    void ShowSubject(int ianaid);
    QStringList PageClasses() const { return m_pageClasses; }

private:
    void save();
    void newSubject();
    void buildPages(int category);
    QzItemModel *m_model = nullptr;
    QLineEdit *edCognome = nullptr;
    QLineEdit *edNome = nullptr;
    QLineEdit *edCodFiscale = nullptr;
    QDateEdit *edNascita = nullptr;
    QStringList m_pageClasses;
    QList<QWidget *> m_pages;
    int m_editing = 0;  // subject being edited, -1 new, 0 none
};
