#pragma once
// The main window with every part the program installs into it, in the
// order the program does, for the manual's pictures and its menu check.
#include "billimportcommand.h"
#include "calendarinstall.h"
#include "chartsinstall.h"
#include "interchangeinstall.h"
#include "maintenanceinstall.h"
#include "mainwindow.h"
#include "phoneinstall.h"
#include "remindersinstall.h"
#include "statementimportcommand.h"
#include "toolsinstall.h"

inline void installWholeProgram(MainWindow& w, DataModule& dm, IMessageBox& messages, IFileDialog& files,
                                IDesktop& desktop)
{
    installCharts(w, dm, messages, files, desktop);
    installCalendar(w, dm, messages, files, desktop);
    installTools(w, dm, messages, files, desktop);
    installMaintenance(w, dm, messages, files, desktop);
    installInterchange(w, dm, messages, files, desktop);
    installBillImport(w, dm, messages, files, desktop);
    installStatementImport(w, dm, messages, files);
    installReminders(w, dm, messages, files, desktop);
    installPhone(w, dm, messages);
}
