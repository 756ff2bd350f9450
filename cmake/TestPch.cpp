// TestPch.cpp: the program whose precompiled header every test executable of a g++ build shares.
int main() { return 0; }
