/*
 * Makes the cookie database by running a short Python script in a child process and turns every
 * way that run can fail into one exception.
 */
#include "support/linux/browser_profile.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include "platform/command_output.h"

namespace zv::test {

namespace {

// Firefox's moz_cookies table as of schema 15, whose expiry is in seconds.
constexpr std::string_view kScript = R"py(
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, originAttributes TEXT NOT NULL "
           "DEFAULT '', name TEXT, value TEXT, host TEXT, path TEXT, expiry INTEGER, "
           "lastAccessed INTEGER, creationTime INTEGER, isSecure INTEGER, isHttpOnly INTEGER, "
           "inBrowserElement INTEGER DEFAULT 0, sameSite INTEGER DEFAULT 0, "
           "rawSameSite INTEGER DEFAULT 0, schemeMap INTEGER DEFAULT 0)")
db.execute("PRAGMA user_version = 15")
now = int(time.time())
db.execute("INSERT INTO moz_cookies (name, value, host, path, expiry, lastAccessed, creationTime, "
           "isSecure, isHttpOnly) VALUES (?, ?, '127.0.0.1', '/', ?, ?, ?, 0, 0)",
           (sys.argv[2], sys.argv[3], now + 86400, now * 1000000, now * 1000000))
db.commit()
)py";

}  // namespace

void write_firefox_cookies(const std::filesystem::path& profile, std::string_view name,
                           std::string_view value) {
    // SQLite creates the database file but not the folders above it.
    std::filesystem::create_directories(profile);
    // The path, name and value reach the script as sys.argv[1] to [3] and the SQL as bound
    // parameters, so quotes in them need no escaping. A second call for the same profile throws,
    // because CREATE TABLE fails on the table already there.
    const platform::Command command{
        "/usr/bin/python3",
        {"-c", std::string(kScript), (profile / "cookies.sqlite").string(), std::string(name),
         std::string(value)},
        {}};
    auto run = platform::run_for_output(command, std::chrono::seconds(30), {});
    // Covers a program that did not run, one that did not end by exiting, and a script that exited
    // with an error.
    if (!run || run.value().end != platform::OutputEnd::Exited || run.value().exit_code != 0)
        throw std::runtime_error("no Firefox cookie database could be made");
}

}  // namespace zv::test
