#pragma once
// The status line's hint panel. It wraps its text onto at most two lines;
// a hint that needs more at the panel's width shows its sentences that fit
// (or its start, ended with "…") and keeps the whole text in its tooltip.

#include <QLabel>

class HintLabel : public QLabel {
    Q_OBJECT
public:
    explicit HintLabel(QWidget* parent = nullptr);

    void setHint(const QString& text);
    QString hint() const { return hint_; }

    static constexpr int kMaxLines = 2;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void fit();
    bool fits(const QString& text, int width) const;

    QString hint_;
};
