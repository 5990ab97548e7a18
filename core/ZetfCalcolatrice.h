#pragma once
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QPixmap>

// "h.mm" text to minutes as the calculator reads it: no point means whole hours, a one-digit
// minute part counts as tens ("1.3" is 1 hour 30); parts that are not numbers count as 0.
int OreMinToInteger(const QString &s);
// Minutes to "h.mm" text, as MinutesToText.
QString IntegerToOreMin(int minutes);

// Picture of a key by its resource number: (tag + 1) * 10 normal, + 1 pressed.
QPixmap ZetCalcBitmap(int resourceNumber);

class TZetfmCalcolatrice;

// A key image of the calculator, identified by its tag.
class TZetCalcKey : public QLabel
{
    Q_OBJECT
public:
    TZetCalcKey(TZetfmCalcolatrice *owner, int tag);
    int Tag() const { return m_tag; }
    void ShowPressed(bool pressed);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    TZetfmCalcolatrice *m_owner;
    int m_tag;
};

// Pocket calculator for times as hours and minutes; borderless, rounded, always modal.
// Its calculation state belongs to the program, not to the window.
class TZetfmCalcolatrice : public QDialog
{
    Q_OBJECT
public:
    enum KeyTag { tagAdd = 10, tagSub = 11, tagMul = 12, tagDiv = 13, tagEquals = 14, tagPoint = 15,
                  tagClear = 32, tagAllClear = 33, tagClose = 1100 };

    explicit TZetfmCalcolatrice(QWidget *parent = nullptr);

    QLabel *imBackground = nullptr;
    QLabel *lbNumber = nullptr;  // the display
    QLabel *imClose = nullptr;
    TZetCalcKey *Key(int tag) const { return m_keys.value(tag); }

    QString Display() const;
    // Performs a key as if pressed and released.
    void PerformKey(int tag);
    // The close image: hands the display over when the new-value dialog opened the window.
    void CloseWithValue();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Activate();
    void SetDisplay(const QString &text);
    void DigitKey(int digit);
    void PointKey();
    void OperationKey(int tag);
    void EqualsKey();
    bool PendingStep();
    bool ReadSecondOperand();
    void ComputeResult();
    static int KeyTagFor(const QKeyEvent *e);

    QHash<int, TZetCalcKey *> m_keys;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
