#pragma once

// The controllers of the two tool headers at the top of a screen: the signed-in
// user, the help button and (on the full header) the way back to all files.
// The screen that embeds a header creates its controller with it.

#include <functional>

class TToolHeaderSimple;
class TToolHeader;

class TControllerPartToolHeaderSimple {
public:
    explicit TControllerPartToolHeaderSimple(TToolHeaderSimple* view);
    void Initialize();
    std::function<void(TControllerPartToolHeaderSimple* sender)> OnHelp;

private:
    TToolHeaderSimple* view;
    bool m_connected = false; // screens initialize their header on every entry
};

class TControllerPartToolHeader {
public:
    explicit TControllerPartToolHeader(TToolHeader* view);
    void Initialize();
    std::function<void(TControllerPartToolHeader* sender)> OnHelp;

private:
    TToolHeader* view;
    bool m_connected = false; // screens initialize their header on every entry
};
