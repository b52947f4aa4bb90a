// A pseudo-terminal for tests: the test writes to (or closes) the master
// side, the code under test opens the slave's path.
#pragma once

#include <pty.h>
#include <unistd.h>

#include <string>

namespace tessivane {

class PtyPair {
public:
    PtyPair() {
        char name[128];
        if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0) path_ = name;
    }
    ~PtyPair() {
        closeMaster();
        if (slave_ >= 0) close(slave_);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& path() const { return path_; }
    int slave() const { return slave_; }
    void send(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }
    // The cable is pulled: the slave's readers see the device gone.
    void closeMaster() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }
    // Our own slave descriptor is closed, so that only the code under test holds it.
    void releaseSlave() {
        if (slave_ >= 0) close(slave_);
        slave_ = -1;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

}  // namespace tessivane
