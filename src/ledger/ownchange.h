#pragma once

// Counts, while it lives, a change the rules make themselves, so that the
// rules answering the user's typing stay quiet.
class OwnChange {
public:
    explicit OwnChange(int& count) : count_(count) { ++count_; }
    ~OwnChange() { --count_; }
    OwnChange(const OwnChange&) = delete;
    OwnChange& operator=(const OwnChange&) = delete;

private:
    int& count_;
};
