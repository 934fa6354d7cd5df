/*
 * Parses the text as IPv6: a ::ffff: mapped address comes back as its dotted IPv4 text, any other
 * address as its /64 network followed by "/64", and text that does not parse, a plain IPv4 address
 * among it, comes back unchanged.
 */
#include "hall/client_address.h"

#include <arpa/inet.h>

#include <cstring>

namespace {

constexpr size_t PrefixBytes = 8;  // a /64
constexpr uint8_t MappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

}  // namespace

std::string LimitKey(const std::string& address) {
  in6_addr six{};
  if (::inet_pton(AF_INET6, address.c_str(), &six) != 1) return address;
  char text[INET6_ADDRSTRLEN];
  if (std::memcmp(six.s6_addr, MappedPrefix, sizeof MappedPrefix) == 0) {
    in_addr four{};
    std::memcpy(&four, six.s6_addr + sizeof MappedPrefix, sizeof four);
    return ::inet_ntop(AF_INET, &four, text, sizeof text) ? std::string(text) : address;
  }
  // Zeroes the last 8 bytes: 2001:db8:1:2:a:b:c:d becomes 2001:db8:1:2::, and so its key is
  // "2001:db8:1:2::/64".
  std::memset(six.s6_addr + PrefixBytes, 0, sizeof six.s6_addr - PrefixBytes);
  return ::inet_ntop(AF_INET6, &six, text, sizeof text) ? std::string(text) + "/64" : address;
}
