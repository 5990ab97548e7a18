#pragma once
#include <QObject>
#include <QStringList>
#include <functional>
#include "loader/gvoUCfgdatabind.h"
#include "suite/QzError.h"

class QDialog;
class QWidget;
class TdmModAtt;
class TfmMappTab;
class TQzClientDataSet;
class TQzDbfLoader;
class TQzTabTextLoader;
struct QzFieldDef;

// An orderly stop of an import: logged as an anomaly, the run resumes later.
class ESoftException : public QzError
{
public:
    using QzError::QzError;
};

// A hard failure raised by the framework itself (logged as an error like any other failure).
class EGvoHardException : public QzError
{
public:
    using QzError::QzError;
};

// The user cancelled a dialog of the import or confirmed its interruption.
class EAbortOp : public QzError
{
public:
    EAbortOp() : QzError(QStringLiteral("Operazione annullata dall'utente")) {}
};

// Task engine of the data-loading framework: the four checkpointed tasks of phase 1.
class TdmLoader : public QObject
{
    Q_OBJECT
public:
    explicit TdmLoader(TdmModAtt *controller);
    ~TdmLoader() override;

    void LoadExternalData();     // task 10
    void BuildMappingTables();   // task 20
    void ValueParameters();      // task 30
    void RunUserMapping();       // task 40

    // Fills target from the configuration's dataset of that name (no such dataset: unchanged).
    void ConfigSet(TQzClientDataSet *target, const QString &datasetName);
    void RefreshConfigSet(TQzClientDataSet *target);
    int FindMappingTable(const QString &code) const;
    // 1 done, 2 the user asked to interrupt, 3 a mandatory mapping is missing.
    int PrepareMappingDialog(const TXMLMappingDialogType &d);
    void AutoMapRows(TQzClientDataSet *map, TQzClientDataSet *lookup, const TXMLMappingDialogType &d,
                     TfmMappTab *form);
    static void csvLoaderAfterDefineFields(QVector<QzFieldDef> &defs);

    // Parameter values chosen in task 30, lines name=type,value.
    QStringList Params;
    QString LastConfigSet;

    TQzTabTextLoader *csvLoader;
    TQzDbfLoader *dbfLoader;
    TQzClientDataSet *cdsLoader;
    TQzClientDataSet *cdsMapTable;
    TQzClientDataSet *cdsDataTable;
    TQzClientDataSet *cdsLookup;

    // How the modal dialogs of the tasks are shown (tests replace it); answers the dialog's result.
    std::function<int(QDialog *)> ExecDialog;
    // Asks for the source folder; an empty answer cancels (tests replace it).
    std::function<QString()> ChooseSourceFolder;
    // Parent of the dialogs the tasks show.
    QWidget *DialogParent = nullptr;

private:
    bool beginTask(int task, const QString &title);
    void endTask(int task);
    void writeTask(int task);
    void setParam(const QString &name, const QString &value, const QString &type);
    void saveParams();
    void restoreParams();

    TdmModAtt *m_ctl;
};

// Non-empty pieces of a text cut at the delimiter, added to list.
void SplitToList(const QString &text, QStringList &list, QChar delimiter);
// The piece at a 0-based index, empty when there is none.
QString GetToken(const QString &text, int index, QChar delimiter);
