#pragma once
// The splash screen shown while the main window is being created: a
// borderless picture with the program's title, logo and contact lines.
// The picture is Images/Flash.jpg under the program folder when that file
// exists (the window keeps its width and takes the picture's proportions),
// otherwise the built-in one at 473 x 269.

#include <QPixmap>
#include <QWidget>
#include <functional>

class QLabel;
class DataModule;

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 473;
    static constexpr int kHeight = 269;
    static constexpr int kMinimumMs = 800;

    explicit SplashScreen(const QString& programFolder, QWidget* parent = nullptr);

    // Window height for a picture of the given size at the fixed width:
    // picture height x width / picture width, rounded down.
    static int heightFor(const QSize& picture, int width = kWidth);

    // The splash is shown unless the settings skip it.
    static bool wanted(DataModule& dm);

    // How the splash waits; tests replace it to watch the timing.
    struct Timing {
        std::function<qint64()> elapsedMs;        // since the splash was created
        std::function<void(int ms)> sleep;        // blocks, keeping the screen painted
        std::function<void(SplashScreen&)> onStep;   // after each fade step
    };

    // Shows the splash for at least 800 ms, fades it out in 256 steps of
    // 2 ms and destroys it. Does nothing when the settings skip it.
    // Returns whether it was shown.
    static bool run(DataModule& dm, Timing timing = {});

    bool usesPictureFile() const { return fromFile_; }
    const QPixmap& picture() const { return picture_; }

    QLabel* titleLabel;
    QLabel* logoLabel;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void centreOnScreen();
    QPixmap picture_;
    bool fromFile_ = false;
    QLabel* home_;
    QLabel* mail_;
};
