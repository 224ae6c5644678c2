# Writes all_ttest.txt: twelve probes of all 128 arrays of the ALL expression
# set (Debian r-bioc-all), values rounded to 3 decimals: of probes 1 to 400 the
# eight whose one-sample t-test against 7 has the smallest p, and four others;
# prints the one-tailed p-values that the tests expect.
# Run: Rscript tests/data/make-all-ttest.R (from the source folder). Tests never run R.
suppressMessages(library(ALL))
data(ALL)
x <- round(exprs(ALL)[1:400, ], 3)
p <- apply(x, 1, function(v) t.test(v, mu = 7)$p.value / 2)
cat(sum(p < 1.17549435e-38), "of 400 below single precision's smallest normal value\n")
keep <- sort(c(order(p)[1:8], 1, 2, 3, 4))
write.table(x[keep, ], "tests/data/all_ttest.txt", sep = "\t", quote = FALSE)
for (r in keep) cat(rownames(x)[r], sprintf("%.2E", p[r]), sprintf("%.2f", t.test(x[r, ], mu = 7)$statistic), "\n")
