#pragma once
// Puts reminders and recurring entries into the main window: the "节日设置"
// grid over the user's reminders with its record actions, the reminders on
// the calendar, "设为定期记录..." in the ledger's pop-up menu and the birthday
// reminders in the address book's, and the "今日提醒" window after sign-in
// and whenever the date changes while the program runs.

class IDesktop;
class IFileDialog;
class IMessageBox;
class DataModule;
class MainWindow;

void installReminders(MainWindow& window, DataModule& dm, IMessageBox& messages, IFileDialog& files, IDesktop& desktop);

namespace RemindersWindow {
// From this many 自动记帐 occurrences on, the posting shows a progress window.
constexpr int kManyToPost = 100;
// Posts what 自动记帐 templates have due and shows the "今日提醒" window when
// something is due and the window is not switched off in "选项". The dialog
// runs through run (default exec()), so that tests can answer it.
void showDueToday(MainWindow& window, DataModule& dm);
}
