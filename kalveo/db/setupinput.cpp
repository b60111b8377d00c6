/*
 * Reads setup answers from standard input and makes random text. readInputLine writes its prompt
 * to standard error only when standard input is a terminal. For a secret answer it turns echo off
 * through a scoped HiddenInput that lasts for one getline. The terminal state is kept in one
 * file-wide termios, which both HiddenInput and the signal handler restore from, so Ctrl+C or
 * SIGTERM with echo off still gives the terminal back. randomText initialises libsodium on each
 * call and draws each character independently.
 */
#include "setupinput.h"

#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>

namespace setup {

namespace {
termios savedTerminal;

// Ctrl+C at a hidden prompt must not leave the terminal without echo.
void restoreAndDie(int signal)
{
    ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    std::signal(signal, SIG_DFL);
    // Setting the default action first makes the re-raised signal end the process as it would have
    // done without the handler.
    std::raise(signal);
}

class HiddenInput
{
public:
    HiddenInput()
    {
        // When stdin is no terminal or the call fails, nothing is changed and m_active stays
        // false, so the destructor does nothing.
        if (::tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
            return;
        m_active = true;
        std::signal(SIGINT, restoreAndDie);
        std::signal(SIGTERM, restoreAndDie);
        termios quiet = savedTerminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    ~HiddenInput()
    {
        if (!m_active)
            return;
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        // The Enter typed at a hidden prompt is not echoed, so a newline is printed here and the
        // next output starts on its own line.
        std::fputs("\n", stderr);
    }
    HiddenInput(const HiddenInput &) = delete;
    HiddenInput &operator=(const HiddenInput &) = delete;

private:
    bool m_active = false;
};
} // namespace

bool inputIsTerminal()
{
    return ::isatty(STDIN_FILENO) != 0;
}

std::optional<QString> readInputLine(const QString &prompt, bool secret)
{
    const bool terminal = inputIsTerminal();
    if (terminal) {
        std::fputs(prompt.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
    std::optional<HiddenInput> hidden;
    if (terminal && secret)
        hidden.emplace();
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    // Drops the carriage return that CRLF input leaves before the newline.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
}

QString randomText(const QString &alphabet, int length)
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet.at(static_cast<qsizetype>(randombytes_uniform(static_cast<uint32_t>(alphabet.size()))));
    return text;
}

} // namespace setup
