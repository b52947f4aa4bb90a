// The name a device goes by outside the programs (metrics' labels, MQTT
// topics), and the host name the topics take: others build topic names and
// labels from it, so a slash or an MQTT wildcard would put it in another
// place, and blanks and control bytes break lines.
#pragma once

#include <string>

namespace tessivane {

bool fitsDeviceName(unsigned char c);

// The text with each byte a name cannot hold as '_'.
std::string fittedName(std::string text);

}  // namespace tessivane
