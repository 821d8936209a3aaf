// kavro-mcp: the MCP server that gives Claude a read-only view of the library.
#include "core/mcp_server.h"

int main() { return mcp_server::main(0, 1); }
