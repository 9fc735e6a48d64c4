// The floor for starting any exe under Wine: a console program that does nothing.
int main()
{
    return 0;
}
