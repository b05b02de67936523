#pragma once

class TReportFactory;

// Registers every report family's creator, so that the report window can
// make each report kind; the program does so at start. Into the program's
// factory unless another is given.
void RegisterReportKinds(TReportFactory *factory = nullptr);
