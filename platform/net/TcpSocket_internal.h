#pragma once
// Shared by the blocking layer and the client socket component.

#include "platform/rtl/System.h"

struct sockaddr_in;

// Resolves Host (a dotted IPv4 address, or a name unless NumericOnly) for Port; 0, or the
// getaddrinfo status of the failure.
int ResolveIPv4(const AnsiString& Host, Word Port, bool NumericOnly, sockaddr_in* Out);
// Switches O_NONBLOCK; false (errno set) when the system refused.
bool SetSocketBlocking(int Handle, bool Blocking);
