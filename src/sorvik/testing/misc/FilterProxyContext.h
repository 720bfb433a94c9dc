#pragma once

namespace qel {
class KernelGUI;
} // namespace qel

namespace testSorvik {

int test_filterProxy(qel::KernelGUI &kernel);

} // namespace testSorvik
