#pragma once
#include <QDate>
#include <QVariant>
#include <QWidget>

class QTabWidget;
class QTableView;
class QzItemModel;
class QzQueryCollection;
class TQzDataSource;

// The clock-ins of one person and day as the terminals delivered them, read only, beside
// the reconciled ones of the clock-ins tab.
class TfrZetViewTmbOrg : public QWidget
{
    Q_OBJECT
public:
    explicit TfrZetViewTmbOrg(QWidget *parent = nullptr);

    QTabWidget *pcMain = nullptr;
    QTableView *grTmbOrg = nullptr;
    TQzDataSource *xdsMain = nullptr;
    QzQueryCollection *xqcTmbOrig = nullptr;

    void LoadTerminalClockIns(int ianaid, const QDate &day);
    // Colours of the grid's cells: exits red, entries green, a cause other than "00" blue.
    static QVariant CellColour(const QString &title, const QString &verso, const QString &cause, int role);

private:
    QzItemModel *m_model = nullptr;
};
