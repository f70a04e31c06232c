// Entry point. The window arrives with the interface; until then the program starts and ends.
int main() { return 0; }
