// The reminder list: rows filled from rems.
#include "pellio.h"
#include "VListView.h"

void UpdateView()
{
}
