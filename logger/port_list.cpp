/*
 * Prints each serial port with its description, then the links that lead to it, then the USB
 * details where the port has them. The list belongs to libserialport and ends with a null pointer;
 * it is released once, after the last port is printed.
 */
#include "logger/port_list.h"

#include <dirent.h>
#include <libserialport.h>
#include <limits.h>
#include <stdlib.h>

#include <iostream>
#include <string>
#include <vector>

namespace tessivane {

namespace {

// The links udev makes for a port (/dev/serial/by-id/..., by-path/...): the
// names that stay the same from one plug-in to the next.
std::vector<std::string> stableNames(const char* device) {
    std::vector<std::string> names;
    char target[PATH_MAX];
    // Both sides are resolved before they are compared, since a link may be relative or pass
    // through other links. A device that cannot be resolved gets no names.
    if (realpath(device, target) == nullptr) return names;
    for (const char* folder : {"/dev/serial/by-id", "/dev/serial/by-path"}) {
        DIR* dir = opendir(folder);
        // A folder that cannot be opened, as when no port has such a link, adds nothing.
        if (dir == nullptr) continue;
        while (const dirent* entry = readdir(dir)) {
            const std::string link = std::string(folder) + "/" + entry->d_name;
            char resolved[PATH_MAX];
            if (entry->d_name[0] != '.' && realpath(link.c_str(), resolved) != nullptr &&
                std::string(resolved) == target)
                names.push_back(link);
        }
        closedir(dir);
    }
    return names;
}

// The library returns null for a detail it does not know, and a std::string must not be made from
// null.
std::string text(const char* maybe) { return maybe ? maybe : "-"; }

void describeUsb(std::ostream& out, sp_port* port) {
    int vendor = 0, product = 0;
    if (sp_get_port_usb_vid_pid(port, &vendor, &product) != SP_OK) return;
    char ids[16];
    // Four hexadecimal digits each, zeros in front: 1027 and 24577 give 0403:6001.
    std::snprintf(ids, sizeof ids, "%04x:%04x", vendor, product);
    out << "    usb " << ids << "  vendor " << text(sp_get_port_usb_manufacturer(port))
        << "  product " << text(sp_get_port_usb_product(port)) << "  serial "
        << text(sp_get_port_usb_serial(port)) << "\n";
}

}  // namespace

int listPorts(std::ostream& out) {
    sp_port** ports = nullptr;
    if (sp_list_ports(&ports) != SP_OK) {
        char* why = sp_last_error_message();
        std::cerr << "tessivane-log: cannot list the serial ports: " << why << "\n";
        // The message is the library's allocation and goes back to it after printing.
        sp_free_error_message(why);
        return 1;
    }
    if (*ports == nullptr) out << "no serial ports found\n";
    for (sp_port** port = ports; *port != nullptr; ++port) {
        const char* name = sp_get_port_name(*port);
        out << name << "  " << text(sp_get_port_description(*port)) << "\n";
        for (const std::string& stable : stableNames(name)) out << "    " << stable << "\n";
        if (sp_get_port_transport(*port) == SP_TRANSPORT_USB) describeUsb(out, *port);
    }
    sp_free_port_list(ports);
    return 0;
}

}  // namespace tessivane
