#pragma once
// Which page of the main window's client area shows each branch of the
// catalogue, and the list (grid and record set) that the record actions, the
// search, the import, the export and printing work on there.

#include "branch.h"

class DataModule;
class RecordSet;

enum class BranchPage {
    None, // no page, and no list to work on
    Ledger,
    Plan,
    AddressBook,
    Favourites,
    Notebook,
    Calendar,
    Diary,
    FamilyMembers, // the members with their totals
};

// The page the client area shows for a branch.
BranchPage pageOf(Branch b);
// The page whose list the commands work on: Ledger, Plan, AddressBook or
// Favourites; None for a branch without such a list.
BranchPage listPageOf(Branch b);
// The record set of that list; nullptr when there is none.
RecordSet* listRecordSet(DataModule& dm, Branch b);
