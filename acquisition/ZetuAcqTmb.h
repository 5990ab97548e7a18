#pragma once
#include <QDate>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

class TdmZETOrg;
class TXMLTracciatoType;
class TZetAcqBatch;
class TZetAcqWorkFile;

// One record cut from a line: its text and whether the "A" check fired before it. The last
// piece of a line may be empty (only to carry that check).
struct TZetAcqPiece
{
    QStringView Record;
    bool MarkA = false;
};

// One field of a record layout, read once per import. A value the layout could not give
// keeps its error, raised when the field is read.
struct TZetTrcField
{
    int Abilita = 0;
    int Inizio = 0;
    int Lunghezza = 0;
    QString Error;
    // The field's text in the record: from Inizio (1 = first character), Lunghezza long,
    // shortened at the record's end, empty when either is below 1. Throws QzError on Error.
    QString Text(const QString &record) const;
    // Read only when enabled too (direction and cause).
    QString EnabledText(const QString &record) const;
};

// The values of a `Tracciato` document that the acquisition uses.
struct TZetTrcLayout
{
    int LRiga = 0;          // 0 when missing or unreadable
    QString Separator;      // CR then LF, each when its code is above 0
    TZetTrcField CodTerminale, Badge, Badgemio, Verso, CodCausale, Giorno, Mese, Anno, Ora, Minuti;
    QString Entrata, Uscita, CausaleNulla;
    // CR and LF are read here: an unreadable separator, or a code outside 0..65535, throws.
    static TZetTrcLayout FromTracciato(const TXMLTracciatoType &trc);
};

// Result of an import run.
struct TZetAcqResult
{
    int Inserted = 0;
    int Expected = 0;
    bool Completed = false;  // every record handled (and, when asked, the file backed up and emptied)
    bool FileEmptied = false;
    QString Error;           // why it stopped early
};

// The clock-in file import, with no widgets: reads a terminal file by its layout, checks and
// stores every record through the clocks data module, and writes the log lines.
class TZetAcqTmbImport
{
public:
    explicit TZetAcqTmbImport(TdmZETOrg *org);
    ~TZetAcqTmbImport();

    // Messages to the user: kind 0 information, 1 error. Default: none shown.
    std::function<void(const QString &text, int kind)> OnMessage;
    // Called before each line of the file, and every 500 records of a longer line (the wizard
    // lets the window repaint).
    std::function<void()> OnLine;
    // A configuration error that ends the wizard.
    std::function<void()> OnCloseRequest;
    // Every log line as it is added.
    std::function<void(const QString &line)> OnLog;
    // Keep the lines in Log (the wizard keeps them in its memo instead).
    bool KeepLog = true;
    QStringList Log;
    // Text of the last failed badge check (the log shows only its code).
    QString LastBadgeError;

    // Takes the file away before reading it and, once every record is committed, appends it
    // to file + ".bck" and removes it, leaving an empty terminal file.
    bool DeleteFileAfterImport = false;
    // Records per transaction.
    int BatchSize = 1000;
    // Separator of the log's date texts; empty = the suite's global value.
    QString DateSeparator;
    // Runs once a taken file's copy is safe, before the working file goes (tests stop here).
    std::function<void()> OnCopied;

    // Runs the import of one file for one terminal.
    TZetAcqResult ImportFileTmb(int terminalId, const QString &fileName);

    // One record; 0 when stored, else a negative result code.
    int ParseRecordTmb(const QString &record, const TZetTrcLayout &layout, int modelId, int terminalId);
    int StoreTmb(int terminalId, const QString &badge, const QDate &day, int minute, const QString &verso,
                 const QString &cause, const QString &terminalCode);
    // Badge assignment of the code on the day (0 when none; asked of the server once per code
    // and day in an import); errText receives a failure.
    int CheckBadge(const QString &badge, const QDate &day, QString &errText);
    void LogTmb(int code, const QString &text);

    // Clock model of a live terminal, 0 when none.
    int TerminalModel(int terminalId) const;
    // Lines of a terminal file: windows-1252 text, lines ending at CR, LF or CR LF.
    static QStringList SplitLines(const QByteArray &data);
    // The records of one line in one pass: for the models with several records on a line
    // (multi), cut at the separator, each with the "A" check of the text from its start on;
    // otherwise the whole line. Stops at the first empty piece.
    static std::vector<TZetAcqPiece> SplitRecords(QStringView line, const QString &separator, bool multi);
    static QString DecodeWindows1252(const QByteArray &data);
    // The reverse, for the saved log; a character the code page lacks becomes '?'.
    static QByteArray EncodeWindows1252(const QString &text);
    // Drops the leading zeros of a terminal code, keeping its last character.
    static QString StripTerminalCode(const QString &code);

private:
    void importContent(const QByteArray &raw, const TZetTrcLayout &layout, int modelId, int terminalId);
    void importWorkFile(TZetAcqWorkFile &wf, const TZetTrcLayout &layout, int modelId, int terminalId);
    void addLine(const QString &line);
    bool causeExists(int code);
    QString terminalNumber(int terminalId);

    TdmZETOrg *m_org;
    QString m_dateSep = QStringLiteral("/");
    QString m_badgeNotFound;
    QString m_dayNotFound;
    QHash<int, bool> m_causes;
    QHash<int, QString> m_terminalNumbers;
    QHash<QPair<QString, qint64>, int> m_badges;
    std::unique_ptr<TZetAcqBatch> m_batch;
    int m_inserted = 0;
    int m_expected = 0;
    int m_batchInserted = 0;
    QString m_stopMessage;
};

// Writes the demo clock-in file "demo.dat" (the demo terminal's layout, badges 101..104,
// one working week) into "USR\ZET\TIMBRATURE\" under the main folder; its path, or empty
// when it could not be written.
QString WriteDemoClockInFile();
