// The key library file reader and writer.
