// The object the shared precompiled header of the Win32 adapters is built beside.
