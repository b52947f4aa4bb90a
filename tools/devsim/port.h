#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tessivane::devsim {

// The descriptor the device writes to: the master of a pty of our own, or a
// terminal we were given.
class Port {
public:
    static Port openPty();
    static Port openTty(const std::string& path);

    Port(Port&& other) noexcept;
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;
    Port& operator=(Port&&) = delete;
    ~Port();

    int fd() const { return fd_; }
    // What a peer opens: the slave of our pty, or the terminal we were given.
    const std::string& path() const { return path_; }

    // Own pty only. Throws std::runtime_error when the time-out passes first.
    void waitForPeer(std::optional<double> timeoutSeconds) const;

    // Pulls the cable once the bytes already sent have reached the peer.
    void drainAndClose();

private:
    Port(int fd, bool ownPty) : fd_(fd), ownPty_(ownPty) {}
    bool peerHasOpened() const;
    void waitUntilPeerHasRead() const;

    int fd_;
    bool ownPty_;
    std::string path_;
};

// A symlink to the port's path for as long as the simulator runs.
class PortLink {
public:
    PortLink(const std::string& target, const std::string& linkPath);
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;
    ~PortLink();

private:
    std::string linkPath_;
};

}  // namespace tessivane::devsim
