#pragma once

namespace quillon::test
{

/** Lets windows put on the screen survive the X errors a bare server answers some of
    the framework's requests with, as a host or the framework's own applications do. */
void ignoreXErrors();

} // namespace quillon::test
