#include "formats/device_name.h"

namespace tessivane {

bool fitsDeviceName(unsigned char c) {
    return c > ' ' && c < 0x7F && c != '/' && c != '+' && c != '#';
}

std::string fittedName(std::string text) {
    for (char& c : text) {
        if (!fitsDeviceName(static_cast<unsigned char>(c))) c = '_';
    }
    return text;
}

}  // namespace tessivane
