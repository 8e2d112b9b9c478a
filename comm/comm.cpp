// Printer communication.
