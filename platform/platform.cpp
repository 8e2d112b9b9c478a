// Port transports and USB device list; see prtlib.
