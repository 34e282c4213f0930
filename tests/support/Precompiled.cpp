// The program that builds the precompiled headers every test program reuses.
int main() { return 0; }
