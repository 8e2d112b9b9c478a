// Printer simulator.
