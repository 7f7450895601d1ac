// A game client program for the game-list tests: it only carries a file version, which the
// store reads as the kind's installed version.
int main()
{
	return 0;
}
