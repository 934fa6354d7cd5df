// Whom a limit counts: an address as the hall sees it, made the key of its owner. An
// IPv6 subscriber is given a whole /64 (RFC 6177), and picks any address in it at will:
// counted one by one, each of its 2^64 addresses would have a limit of its own. An IPv4
// address is its own key, written in IPv6 as ::ffff:a.b.c.d or not.
#pragma once

#include <string>

// "2001:db8:1:2::/64" for any address of that /64; "192.0.2.7" for 192.0.2.7 and
// ::ffff:192.0.2.7; anything that is no address, as it is.
std::string LimitKey(const std::string& address);
